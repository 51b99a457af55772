# Packs folders into one zip archive:
#   cmake -DARCHIVE=<out.pak> -DSTAGE=<dir> -DFOLDERS=<folder>|<folder>... -P PackArchive.cmake
# Entry names are the files' paths relative to their folder, lower-cased, with '/'
# separators; files whose name begins with '.' are left out, and two files that
# would share an entry name stop the build. The files are copied under their entry
# names into STAGE (emptied first) and zipped from there. The archive is written
# beside its final name and then renamed over it, so the game never sees a
# half-written archive.
cmake_minimum_required(VERSION 3.25)

foreach(var ARCHIVE STAGE)
  if(NOT ${var})
    message(FATAL_ERROR "PackArchive: ${var} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" folders "${FOLDERS}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")

set(entries)
set(origins)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${folder}" "${folder}/*")
  foreach(relative IN LISTS files)
    get_filename_component(name "${relative}" NAME)
    if(name MATCHES "^\\.")
      continue()
    endif()
    string(TOLOWER "${relative}" entry)
    list(FIND entries "${entry}" clash)
    if(NOT clash EQUAL -1)
      list(GET origins ${clash} first)
      message(FATAL_ERROR "PackArchive: '${folder}/${relative}' and '${first}' "
                          "both become the entry '${entry}' of ${ARCHIVE}")
    endif()
    list(APPEND entries "${entry}")
    list(APPEND origins "${folder}/${relative}")
    get_filename_component(entry_dir "${STAGE}/${entry}" DIRECTORY)
    file(MAKE_DIRECTORY "${entry_dir}")
    file(COPY_FILE "${folder}/${relative}" "${STAGE}/${entry}")
  endforeach()
endforeach()

list(SORT entries)
get_filename_component(archive_dir "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${archive_dir}")
set(partial "${ARCHIVE}.partial")
file(REMOVE "${partial}")
if(entries)
  # The list of entries goes through a file: no limit on the command line.
  set(list_file "${STAGE}.list")
  string(REPLACE ";" "\n" list_text "${entries}")
  file(WRITE "${list_file}" "${list_text}\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf "${partial}" --format=zip "--files-from=${list_file}"
    WORKING_DIRECTORY "${STAGE}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "PackArchive: could not write ${partial}")
  endif()
else()
  # PhysicsFS does not mount a zip without entries: an archive with no files gets
  # one empty folder entry.
  file(MAKE_DIRECTORY "${STAGE}/properties")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf "${partial}" --format=zip properties
    WORKING_DIRECTORY "${STAGE}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "PackArchive: could not write ${partial}")
  endif()
endif()
file(RENAME "${partial}" "${ARCHIVE}")
list(LENGTH entries count)
message(STATUS "${ARCHIVE}: ${count} entries")
