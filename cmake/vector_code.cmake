# Code written twice (src/schema/vector_code.h): a portable source and an
# AVX2 one, which alone is built for AVX2 and which the program calls only
# where the processor has it, so that the executables run on any x86-64.
# Both are built without fused multiply-adds (-ffp-contract=off), which
# the other would not match; on Windows, GCC keeps the stack at 16 bytes,
# so the AVX2 source's 32-byte values on it are moved with unaligned
# instructions. Any other processor or compiler gets the portable code
# alone.
set(SOIL_AVX2_CODE OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND
   CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(SOIL_AVX2_CODE ON)
endif()

# soil_vector_sources(VARIABLE PORTABLE_SOURCE... AVX2 AVX2_SOURCE...):
# appends to VARIABLE the sources of this build, with their options.
function(soil_vector_sources variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "AVX2")
  set(sources ${${variable}})
  set(exact "")
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(exact -ffp-contract=off)
  endif()
  foreach(source ${arg_UNPARSED_ARGUMENTS})
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${exact}")
    list(APPEND sources ${source})
  endforeach()
  if(SOIL_AVX2_CODE)
    set(options ${exact} -mavx2)
    if(WIN32)
      list(APPEND options -Wa,-muse-unaligned-vector-move)
    endif()
    foreach(source ${arg_AVX2})
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}")
      list(APPEND sources ${source})
    endforeach()
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
