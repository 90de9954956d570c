# sorvelin_area(<name> <dir> [DEPS <targets>...] [LIBS <system libs>...] [PCH <headers>...])
#
# One static library per area from every .cpp under <dir>, except tests (*_test.cpp),
# benchmarks (*_benchmark.cpp), fuzz targets (*_fuzz.cpp) and testing/ folders.
# Files named *_avx2.cpp / *_avx512.cpp get their instruction-set flags.
# The area's tests form one test binary, its benchmarks one benchmark binary, and each
# fuzz target its own binary.
# PCH names headers most of the area's files parse: they are precompiled once for the
# library and, with GoogleTest's, for the test binary. Files with their own compile
# options (instruction sets, no sanitizer) compile without it, as a header precompiled
# with other options cannot serve them.
#
# The ThreadSanitizer build and a fuzz-only build compile only what they run: there the area
# libraries leave the default target (they are built when a binary links them), the
# ThreadSanitizer test binary holds only the test files that declare a threaded suite
# (a suite name containing "Threads") and the helper files that declare no test, and
# areas without a threaded suite get no test binary.

# Registers a GoogleTest binary with CTest: each case as its own test (ctest -R picks one),
# or with SORVELIN_CTEST_PER_CASE off the whole binary as one test. CI takes the latter:
# every process start costs about half a second of processor time under the sanitizers.
# With SORVELIN_OWN_X_SERVER each binary runs against an X server of its own, as binaries
# running side by side would otherwise share the pointer and its grabs.
option(SORVELIN_OWN_X_SERVER "Run each test binary against its own X server (Xvfb)" OFF)
function(sorvelin_add_gtest target)
  if(SORVELIN_CTEST_PER_CASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  elseif(SORVELIN_OWN_X_SERVER)
    add_test(NAME ${target} COMMAND ${PROJECT_SOURCE_DIR}/tools/testing/own_x_server.sh $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${target} COMMAND ${target})
  endif()
endfunction()

# Whether this machine's processor has what the AVX-512 kernel copies need (F, DQ, BW and
# VL, which Linux lists only where the system saves their state).
set(SORVELIN_HOST_HAS_AVX512 OFF)
if(EXISTS /proc/cpuinfo)
  file(STRINGS /proc/cpuinfo sorvelin_cpu_flags REGEX "^flags" LIMIT_COUNT 1)
  if(sorvelin_cpu_flags MATCHES " avx512f( |$)" AND sorvelin_cpu_flags MATCHES " avx512dq( |$)" AND
     sorvelin_cpu_flags MATCHES " avx512bw( |$)" AND sorvelin_cpu_flags MATCHES " avx512vl( |$)")
    set(SORVELIN_HOST_HAS_AVX512 ON)
  endif()
endif()

# sorvelin_rerun_at_simd(<level> <test target> [FILTER <gtest filter>])
# Runs a test binary once more, as one CTest test named <target>@<level>, with the kernel
# dispatch capped by SORVELIN_SIMD=<level>: for the suites that reach the kernels through
# their resolvers (kernels_tests holds every level by copy itself).
function(sorvelin_rerun_at_simd level target)
  cmake_parse_arguments(A "" "FILTER" "" ${ARGN})
  if(NOT TARGET ${target} OR SORVELIN_SANITIZE STREQUAL "thread")
    return()
  endif()
  set(filter "")
  if(A_FILTER)
    set(filter "--gtest_filter=${A_FILTER}")
  endif()
  if(SORVELIN_OWN_X_SERVER)
    add_test(NAME ${target}@${level} COMMAND ${PROJECT_SOURCE_DIR}/tools/testing/own_x_server.sh
      $<TARGET_FILE:${target}> ${filter})
  else()
    add_test(NAME ${target}@${level} COMMAND ${target} ${filter})
  endif()
  set_tests_properties(${target}@${level} PROPERTIES ENVIRONMENT "SORVELIN_SIMD=${level}")
endfunction()

# Every benchmark binary of this build (test.sh builds them in its optimised build).
add_custom_target(sorvelin_benchmarks)

# Fuzz targets of this build, one line each: binary, then the seed folder beside its source.
set(SORVELIN_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${SORVELIN_FUZZ_LIST} "")

function(sorvelin_area name dir)
  cmake_parse_arguments(A "" "" "DEPS;LIBS;PCH" ${ARGN})
  set(target sorvelin_${name})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  set(srcs ${all})
  list(FILTER srcs EXCLUDE REGEX "_(test|benchmark|fuzz)\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/testing/")
  if(NOT srcs)
    # An area without code yet: an interface target keeps its dependants linking.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${A_DEPS} ${A_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  if(SORVELIN_SANITIZE STREQUAL "thread" OR SORVELIN_FUZZ_ONLY)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(SORVELIN_FUZZ_COVERAGE)
    target_compile_options(${target} PRIVATE ${SORVELIN_FUZZ_COVERAGE})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPS} ${A_LIBS})
  foreach(src IN LISTS srcs)
    if(src MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
    elseif(src MATCHES "_avx512\\.cpp$")
      set_source_files_properties(${src} PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx512vl;-mavx512dq;-mavx512bw;-mavx2;-mfma")
    endif()
    get_source_file_property(own_options ${src} COMPILE_OPTIONS)
    if(own_options)
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  if(A_PCH)
    target_precompile_headers(${target} PRIVATE ${A_PCH})
  endif()

  set(tests ${all})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(SORVELIN_SANITIZE STREQUAL "thread")
    # Test files that declare no test at all are helpers the others call (code compiled
    # with test-only options, say): they join a binary that has threaded suites.
    set(threaded "")
    set(helpers "")
    foreach(t IN LISTS tests)
      file(STRINGS ${t} declared REGEX
        "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z0-9_]*Threads[A-Za-z0-9_]*[ \t]*,")
      file(STRINGS ${t} any REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
      if(declared)
        list(APPEND threaded ${t})
      elseif(NOT any)
        list(APPEND helpers ${t})
      endif()
    endforeach()
    if(threaded)
      list(APPEND threaded ${helpers})
    endif()
    # A threaded suite added to a test file reconfigures this build.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tests})
    set(tests ${threaded})
  endif()
  if(tests AND SORVELIN_TESTS)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${target} sorvelin_testmain sorvelin_testsupport GTest::gtest)
    # g++ 12 at -O2 and -O3 reports overlaps, bounds and copy sizes inside libstdc++'s own
    # string and vector copies that the tests' inlined fixtures cannot reach (the sanitizer
    # build checks them).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name}_tests PRIVATE -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
    # In the sanitizer builds the test files are the harness, not the code under test (the
    # libraries they link keep their own optimisation and the instrumentation): unoptimised,
    # they compile in about half the time, and the test run stays short.
    if(SORVELIN_SANITIZE)
      target_compile_options(${name}_tests PRIVATE -O0)
    endif()
    # Every test file parses GoogleTest and much the same standard headers, which is about
    # a third of its compile time: they are compiled once per test binary instead.
    target_precompile_headers(${name}_tests PRIVATE
      <gtest/gtest.h> <vector> <string> <cmath> <memory> <algorithm> <functional> <limits>
      <cstring> <cstdint> <thread> <atomic> ${A_PCH})
    if(SORVELIN_SANITIZE STREQUAL "thread")
      # Only the threaded suites run here; the test main fails a filter that selects nothing.
      if(SORVELIN_OWN_X_SERVER)
        add_test(NAME ${name}_threads COMMAND ${PROJECT_SOURCE_DIR}/tools/testing/own_x_server.sh
          $<TARGET_FILE:${name}_tests> --gtest_filter=*Threads*.*)
      else()
        add_test(NAME ${name}_threads COMMAND ${name}_tests --gtest_filter=*Threads*.*)
      endif()
    else()
      sorvelin_add_gtest(${name}_tests)
    endif()
  endif()

  set(benches ${all})
  list(FILTER benches INCLUDE REGEX "_benchmark\\.cpp$")
  if(benches AND SORVELIN_BENCHMARKS)
    add_executable(${name}_benchmarks ${benches})
    target_link_libraries(${name}_benchmarks PRIVATE ${target} sorvelin_testsupport benchmark::benchmark_main)
    add_dependencies(sorvelin_benchmarks ${name}_benchmarks)
  endif()

  set(fuzzers ${all})
  list(FILTER fuzzers INCLUDE REGEX "_fuzz\\.cpp$")
  if(fuzzers AND SORVELIN_FUZZERS)
    # Every target joins one binary (sorvelin_fuzz_binary): its entry is renamed after the
    # target, and a link of the target's name to the binary selects it.
    foreach(f IN LISTS fuzzers)
      get_filename_component(fname ${f} NAME_WE)
      set_source_files_properties(${f} PROPERTIES COMPILE_DEFINITIONS "LLVMFuzzerTestOneInput=SorvelinFuzz_${fname}")
      set_property(GLOBAL APPEND PROPERTY SORVELIN_FUZZ_SOURCES ${f})
      set_property(GLOBAL APPEND PROPERTY SORVELIN_FUZZ_NAMES ${fname})
      set_property(GLOBAL APPEND PROPERTY SORVELIN_FUZZ_LIBRARIES ${target})
      get_filename_component(fdir ${f} DIRECTORY)
      file(APPEND ${SORVELIN_FUZZ_LIST} "${CMAKE_BINARY_DIR}/bin/${fname}\t${fdir}/${fname}_corpus\n")
    endforeach()
  endif()
endfunction()

# The fuzz targets of every area in one binary, linked once instead of once a target (each
# link of the sanitized libraries took seconds; there are dozens of targets). The name it
# is started under (bin/<target>, a link to it) or SORVELIN_FUZZ_TARGET picks the target.
function(sorvelin_fuzz_binary)
  get_property(sources GLOBAL PROPERTY SORVELIN_FUZZ_SOURCES)
  get_property(names GLOBAL PROPERTY SORVELIN_FUZZ_NAMES)
  get_property(libraries GLOBAL PROPERTY SORVELIN_FUZZ_LIBRARIES)
  if(NOT SORVELIN_FUZZERS OR NOT sources)
    return()
  endif()
  list(REMOVE_DUPLICATES libraries)
  set(declarations "")
  set(entries "")
  foreach(n IN LISTS names)
    string(APPEND declarations "extern \"C\" int SorvelinFuzz_${n}(const uint8_t* data, size_t size);\n")
    string(APPEND entries "    {\"${n}\", SorvelinFuzz_${n}},\n")
  endforeach()
  set(dispatch ${CMAKE_BINARY_DIR}/generated/fuzz/ZFuzzTargets.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ZFuzzTargets.cpp.in ${dispatch} @ONLY)
  add_executable(sorvelin_fuzz ${dispatch} ${sources})
  target_link_libraries(sorvelin_fuzz PRIVATE ${libraries})
  if(SORVELIN_FUZZ_COVERAGE)
    # libFuzzer puts the C++ library first in the list of needed libraries, before a shared
    # sanitizer runtime, which that runtime refuses: this binary loads no plug-in and takes
    # the static one.
    target_compile_options(sorvelin_fuzz PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(sorvelin_fuzz PRIVATE -static-libsan)
  endif()
  target_link_options(sorvelin_fuzz PRIVATE -fsanitize=fuzzer)
  foreach(n IN LISTS names)
    add_custom_command(TARGET sorvelin_fuzz POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink sorvelin_fuzz ${CMAKE_BINARY_DIR}/bin/${n} VERBATIM)
  endforeach()
endfunction()
