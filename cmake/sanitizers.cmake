# SOIL_SANITIZE: every target built with AddressSanitizer and
# UndefinedBehaviorSanitizer, stopping at the first report. Tests that run
# long loops see SOIL_SANITIZED and take smaller samples.
option(SOIL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(SOIL_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "SOIL_SANITIZE needs GCC or Clang")
  endif()
  set(SOIL_SANITIZER_FLAGS
      -fsanitize=address,undefined
      -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${SOIL_SANITIZER_FLAGS})
  add_link_options(${SOIL_SANITIZER_FLAGS})
  add_compile_definitions(SOIL_SANITIZED)
  # GCC 12's -Wmaybe-uninitialized misreads libstdc++'s own std::regex
  # automaton once the sanitizers instrument it (tests that match SVG with
  # regular expressions); the plain builds keep the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
