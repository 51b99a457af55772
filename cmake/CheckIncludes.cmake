# cmake -DFILE_LIST=<file> [-DSTAMP=<file>] -P CheckIncludes.cmake
# Refuses every quoted include, in the files listed one to a line, that is not
# written from the repository root: an absolute path, a path with "..", or a name
# that exists beside the including file (the compiler would take that one first, past
# the include roots that keep the layers apart). Touches STAMP when all are fine.
file(STRINGS "${FILE_LIST}" files)
set(refused)
foreach(file IN LISTS files)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(path "${CMAKE_MATCH_1}")
    if(IS_ABSOLUTE "${path}" OR path MATCHES "(^|/)\\.\\.(/|$)" OR EXISTS "${dir}/${path}")
      list(APPEND refused "${file}: #include \"${path}\"")
    endif()
  endforeach()
endforeach()
if(refused)
  list(JOIN refused "\n  " text)
  message(FATAL_ERROR "Includes in the layers are written from the repository root "
                      "(\"engine/app/core/Log.h\"); these would be found beside the file "
                      "instead:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
