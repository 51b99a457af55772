# mv_library(<name> DIRS <dir>... [DEPS <target>...] [EXCLUDE <file name>...])
# One static library per layer. Sources are the .cpp files directly in the listed
# folders, picked up at build time so new files need no CMake edit. A folder with
# no sources yet gives an interface library that others can link.
#
# The direction of the layers is a build fact:
# - DEPS may name only targets that exist already. The top-level CMakeLists.txt adds
#   the layers bottom to top, so a layer can link only the layers below it.
# - A library's include root is a folder of the build, include/<name>/, holding links
#   to its own headers (the .h files directly in its DIRS) under their paths from the
#   repository root. The root is PUBLIC, so a library sees its own headers and those
#   of the libraries it links, and nothing else: including a header of a layer above
#   fails to compile ("No such file"). Subfolders are not taken, so a subfolder can be
#   a layer of its own, below or above its parent (engine/app/core is below engine/app).
# - Includes are written from the repository root ("engine/app/core/Log.h"). An
#   include that the compiler would find beside the including file instead (a bare
#   name, "../", a subfolder) could reach around the include roots; the build
#   refuses it (cmake/CheckIncludes.cmake runs before the library compiles).
function(mv_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is not defined before it: a layer "
                          "links only the layers below it, added earlier in CMakeLists.txt.")
    endif()
  endforeach()

  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  set(sources)
  set(checked)
  foreach(dir IN LISTS ARG_DIRS)
    get_filename_component(dir ${dir} ABSOLUTE)
    get_property(owner GLOBAL PROPERTY MV_LAYER_OF_${dir})
    if(owner)
      message(FATAL_ERROR "${dir} belongs to ${owner} already: a folder is one layer.")
    endif()
    set_property(GLOBAL PROPERTY MV_LAYER_OF_${dir} ${name})

    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND checked ${found} ${headers})
    foreach(ex IN LISTS ARG_EXCLUDE)
      list(FILTER found EXCLUDE REGEX "/${ex}$")
    endforeach()
    list(APPEND sources ${found})

    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    file(MAKE_DIRECTORY ${root}/${rel})
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${rel}/${file} SYMBOLIC)
    endforeach()
  endforeach()

  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  mv_check_includes(${name} ${checked})
endfunction()

# The check of include forms for one library: runs whenever one of its files changes,
# before the library compiles; its targets depend on it, so a refused include fails
# the build.
function(mv_check_includes name)
  set(files ${ARGN})
  if(NOT files)
    return()
  endif()
  set(list_file ${PROJECT_BINARY_DIR}/include/${name}.files)
  set(stamp ${PROJECT_BINARY_DIR}/include/${name}.checked)
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${list_file} "${lines}\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFILE_LIST=${list_file} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${list_file} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the include forms of ${name}"
    VERBATIM)
  add_custom_target(${name}_includes ALL DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)
endfunction()

# mv_test_includes(<target>)
# Tests, benchmarks and fuzz targets are not layers. They include their shared
# helpers as "tests/<folder>/<file>.h" and the layers' headers through the libraries
# they link: a test that includes a header must link its library.
function(mv_test_includes target)
  set(root ${PROJECT_BINARY_DIR}/include/tests)
  if(NOT IS_SYMLINK ${root}/tests)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests ${root}/tests SYMBOLIC)
  endif()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# mv_test_exe(<name> SOURCES <file>... DEPS <target>... [DISPLAY] [LABEL <label>]
#             [PREFIX <prefix>])
# One GoogleTest executable. Tests run with SDL's dummy drivers, no dialogs and a
# private per-user folder, unless DISPLAY is given: those need an X server (the test
# script runs everything under Xvfb). LABEL replaces the headless/display label;
# PREFIX goes in front of every discovered test name. The main is mv_test_main
# (tests/support/TestMain.cpp): each test process makes a per-user folder of its own
# under the executable's XDG_DATA_HOME.
function(mv_test_exe name)
  cmake_parse_arguments(ARG "DISPLAY" "LABEL;PREFIX" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} mv_test_main GTest::gmock)
  mv_test_includes(${name})
  target_compile_definitions(${name} PRIVATE
    MV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    MV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The null renderer does not wait for a display's tick: tests step frames at once.
  set(env "MIREVEIL_NO_DIALOGS=1" "MIREVEIL_NO_FRAME_PACING=1" "XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-home/${name}")
  set(unset)
  set(serial FALSE)
  if(ARG_DISPLAY)
    # Windows of tests sharing one X server take each other's focus, and an
    # inactive game window pauses: display tests run one at a time.
    set(labels display)
    set(serial TRUE)
    # A real X11 window brings system libraries along whose process-long buffers
    # the leak checker would report; tests/lsan.supp names them.
    list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  else()
    list(APPEND env "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy")
    # Headless whoever starts them: with an X display in the environment (a whole
    # run under xvfb-run), libdbus would find a session bus through it, and with it
    # buffers the leak checker reports.
    set(unset -u DISPLAY -u WAYLAND_DISPLAY)
    set(labels headless)
  endif()
  if(ARG_LABEL)
    set(labels ${ARG_LABEL})
  endif()
  # The environment reaches discovered tests through an `env` launcher: a list in
  # the ENVIRONMENT property would be split apart by the generated test script.
  set(launcher env ${unset} ${env})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()

# mv_test_dir(<name> DIR <dir> DEPS <target>... [DISPLAY])
# One test executable of every .cpp file in a folder of tests/.
function(mv_test_dir name)
  cmake_parse_arguments(ARG "DISPLAY" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(display)
  if(ARG_DISPLAY)
    set(display DISPLAY)
  endif()
  mv_test_exe(${name} SOURCES ${sources} DEPS ${ARG_DEPS} ${display})
endfunction()
