# mv_library(<name> DIRS <dir>... [DEPS <target>...] [EXCLUDE <file name>...])
# One static library per subsystem folder. Sources are the .cpp files directly in
# the listed folders, picked up at build time so new files need no CMake edit.
# A folder with no sources yet gives an interface library that others can link.
function(mv_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    foreach(ex IN LISTS ARG_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "/${ex}$")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# mv_test_dir(<name> DIR <dir> DEPS <target>... [DISPLAY])
# One GoogleTest executable per folder of tests/. Tests run with SDL's dummy
# drivers, no dialogs and a private per-user folder, unless DISPLAY is given:
# those need an X server (the test script runs everything under Xvfb).
function(mv_test_dir name)
  cmake_parse_arguments(ARG "DISPLAY" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    MV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "MIREVEIL_NO_DIALOGS=1" "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home/${name}"
          "ASAN_OPTIONS=detect_leaks=0")
  set(serial FALSE)
  if(ARG_DISPLAY)
    # Windows of tests sharing one X server take each other's focus, and an
    # inactive game window pauses: display tests run one at a time.
    set(labels display)
    set(serial TRUE)
  else()
    list(APPEND env "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy")
    set(labels headless)
  endif()
  # The environment reaches discovered tests through an `env` launcher: a list in
  # the ENVIRONMENT property would be split apart by the generated test script.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()
