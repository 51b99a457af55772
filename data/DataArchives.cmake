# The data archives beside the executable: each archive <ArchiveBase>.pak in
# ${MV_GAME_DIR} is a zip of one or more folders, with lower-case entry names and
# '/' separators (the names under which the archive layer looks files up).
#
# Folders are registered from anywhere in the build, before or after data/ is
# processed; the rules are made once the whole project has been read:
#
#   include(${PROJECT_SOURCE_DIR}/data/DataArchives.cmake)
#   mv_data_add_folder(Game ${CMAKE_CURRENT_BINARY_DIR}/generated
#                      DEPENDS my_generator ${CMAKE_CURRENT_BINARY_DIR}/generated/stamp)
#
# A folder's files become entries under their path relative to the folder. Files
# whose name begins with '.' are left out. Folders inside the source tree are
# globbed when the project is configured, so adding a file there repacks; folders
# filled at build time are read when the archive is packed, and their DEPENDS
# (the generator's target or its output files) say when to repack.
include_guard(GLOBAL)

function(mv_data_add_folder archive folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(folder "${folder}" ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY MV_DATA_ARCHIVES ${archive})
  set_property(GLOBAL APPEND PROPERTY MV_DATA_FOLDERS_${archive} "${folder}")
  set_property(GLOBAL APPEND PROPERTY MV_DATA_DEPENDS_${archive} ${ARG_DEPENDS})
endfunction()

# Makes one rule and one default-build target (mv_pak_<ArchiveBase>) per archive.
function(mv_data_create_archives)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PackArchive.cmake)
  get_property(archives GLOBAL PROPERTY MV_DATA_ARCHIVES)
  list(REMOVE_DUPLICATES archives)
  foreach(archive IN LISTS archives)
    get_property(folders GLOBAL PROPERTY MV_DATA_FOLDERS_${archive})
    get_property(depends GLOBAL PROPERTY MV_DATA_DEPENDS_${archive})
    list(REMOVE_DUPLICATES folders)
    set(sources)
    foreach(folder IN LISTS folders)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${folder}" NORMALIZE in_source)
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${folder}" NORMALIZE in_build)
      if(in_source AND NOT in_build)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false "${folder}/*")
        list(APPEND sources ${found})
      endif()
    endforeach()
    set(output ${MV_GAME_DIR}/${archive}.pak)
    set(stage ${PROJECT_BINARY_DIR}/data-stage/${archive})
    string(REPLACE ";" "|" folder_arg "${folders}")
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DARCHIVE=${output} -DSTAGE=${stage}
              "-DFOLDERS=${folder_arg}" -P ${script}
      DEPENDS ${sources} ${depends} ${script}
      COMMENT "Packing ${archive}.pak"
      VERBATIM)
    add_custom_target(mv_pak_${archive} ALL DEPENDS ${output})
  endforeach()
endfunction()
