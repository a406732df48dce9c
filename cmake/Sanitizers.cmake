# KESTRANE_SANITIZE: everything is built with AddressSanitizer (LeakSanitizer
# included) and UndefinedBehaviorSanitizer, and undefined behaviour stops the
# program instead of being reported and passed over. Only tests that need no
# browser engine are built then: QtWebEngine's own allocator and sandbox do not
# run under the sanitizers' runtime.
# KESTRANE_FUZZ: adds the libFuzzer targets of fuzz/ (clang only); it implies
# the sanitizers, so one build folder serves both.
option(KESTRANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KESTRANE_FUZZ "Build the fuzz targets of fuzz/ (needs clang)" OFF)

if(KESTRANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KESTRANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ "
                        "-DCMAKE_C_COMPILER=clang")
  endif()
  set(KESTRANE_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(KESTRANE_SANITIZE)
  # -O1 and line tables only, as usual for sanitizer builds: reports still
  # name function, file and line, with less compile and link work than full
  # optimisation and debug information.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-O1 -gline-tables-only)
  else()
    add_compile_options(-O1 -g1)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(KESTRANE_FUZZ)
    # Coverage feedback for the fuzzer from every library the targets reach.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
