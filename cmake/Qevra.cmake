# qevra_module(<name> [DEPS <modules or targets>...])
# One static library per folder: every .cpp below the folder except tests/.
# Tests: every tests/*.cpp of the folder in one GoogleTest executable <name>_tests,
# linked with the fixtures of testsupport/.
function(qevra_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  set(target qevra_${name})
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  set(deps)
  foreach(d IN LISTS ARG_DEPS)
    if(TARGET qevra_${d})
      list(APPEND deps qevra_${d})
    else()
      list(APPEND deps ${d})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${deps})
  target_precompile_headers(${target} REUSE_FROM qevra_pch)

  file(GLOB test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(test_srcs)
    file(GLOB test_hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    add_executable(${name}_tests ${test_srcs} ${test_hdrs})
    # The shared fixtures of testsupport/ the folder can use: stores and
    # stations from the table layer up, window driving from the class library up.
    if(name STREQUAL "runtime")
      set(support qevra_testsupport)
    elseif(name STREQUAL "database")
      set(support qevra_testsupport_db)
    else()
      set(support qevra_testsupport_ui)
    endif()
    target_link_libraries(${name}_tests PRIVATE ${target} ${support} GTest::gtest Qt6::Test)
    target_precompile_headers(${name}_tests REUSE_FROM qevra_pch_tests)
    gtest_discover_tests(${name}_tests
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endfunction()
