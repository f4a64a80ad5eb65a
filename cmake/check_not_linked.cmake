# cmake -DPROGRAM=NAME -DLINKED=LIST -DFORBIDDEN=LIST -P check_not_linked.cmake
# fails when a library of FORBIDDEN is among LINKED, the libraries PROGRAM
# links.
cmake_minimum_required(VERSION 3.20)
foreach(library IN LISTS FORBIDDEN)
  if(library IN_LIST LINKED)
    message(FATAL_ERROR "${PROGRAM} links ${library}")
  endif()
endforeach()
message(STATUS "${PROGRAM} links ${LINKED}, none of ${FORBIDDEN}")
