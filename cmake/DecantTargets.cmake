# Helpers that keep every target built the same way.

function(decant_compile_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Woverloaded-virtual)
    # GCC 12 at -O2 reports -Wrestrict and -Wstringop-overread inside libstdc++'s own string code
    # where the tests build strings: known false positives. Only the targets defined under tests/
    # are spared them, so the game and the tools keep both warnings.
    get_target_property(target_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH target_rel ${PROJECT_SOURCE_DIR} ${target_dir})
    if(target_rel MATCHES "^tests(/|$)")
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-stringop-overread>)
    endif()
    if(DECANT_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(DECANT_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
endfunction()

# decant_library(<name> [DEPS <targets...>])
# A static library made of every .cpp in the calling folder and its backend subfolders.
# Headers are included by their path below src/, e.g. "engine/core/Scene.h".
function(decant_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    decant_compile_options(${name})
endfunction()

# decant_test(<name> DIR <folder below tests/> DEPS <targets...> [ENV <VAR=value...>]
#             [FIXTURES <CTest fixtures the tests need>])
# One GoogleTest program for one folder of tests; each test case becomes a CTest test. A subfolder
# with a CMakeLists.txt of its own is another program and is left out of this one.
function(decant_test name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;ENV;LABELS;FIXTURES" ${ARGN})
    set(root ${PROJECT_SOURCE_DIR}/tests/${ARG_DIR})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/*.cpp)
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
    foreach(nested_list ${nested})
        get_filename_component(nested_folder ${nested_list} DIRECTORY)
        set(kept)
        foreach(source ${sources})
            string(FIND "${source}" "${nested_folder}/" at)
            if(NOT at EQUAL 0)
                list(APPEND kept ${source})
            endif()
        endforeach()
        set(sources ${kept})
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} decant_test_support GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        DECANT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        DECANT_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
    decant_compile_options(${name})
    # Tests never touch the player's own data folder, even one that forgets to pass a folder.
    # The leak checker does not follow the dynamic TLS of libraries loaded at run time: Mesa's
    # leaves entries that crash its scan at exit in some memory layouts (a test that passed then
    # fails on "Tracer caught signal 11", depending only on the build's path).
    set(env ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1
            XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data ${ARG_ENV})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}" FIXTURES_REQUIRED "${ARG_FIXTURES}")
endfunction()
