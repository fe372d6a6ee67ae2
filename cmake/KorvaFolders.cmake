# korva_add_folders(PARENT name...) adds PARENT/name for each name, in the
# order given, and stops the configuration when PARENT holds a folder with a
# CMakeLists.txt that the list does not name: a new folder must take its place
# in the order explicitly instead of being built or skipped by accident.
function(korva_add_folders parent)
  file(GLOB present RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${parent}
       ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
  foreach(file IN LISTS present)
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir IN_LIST ARGN)
      message(FATAL_ERROR
        "${parent}/${dir} has a CMakeLists.txt but is not in the folder list of "
        "${CMAKE_CURRENT_LIST_FILE}; add it where its dependencies are built")
    endif()
  endforeach()
  foreach(dir IN LISTS ARGN)
    add_subdirectory(${parent}/${dir})
  endforeach()
endfunction()
