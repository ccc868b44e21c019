# Common compile flags for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Woverloaded-virtual -Wconversion)
if(VORRA_WERROR)
  add_compile_options(-Werror)
endif()
if(VORRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# vorra_add_test(NAME target SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(vorra_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vorra_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      VORRA_FIXTURES_DIR="${VORRA_FIXTURES_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VORRA_FIXTURES_DIR=${VORRA_FIXTURES_DIR}")
endfunction()
