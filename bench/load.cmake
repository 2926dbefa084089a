# zelmora-load: the relaybrook program under many examinees at once (a program with its own
# arguments, not a Google Benchmark; see LOAD.md).
if(TARGET relaybrook)
  # The arguments and the figures of a run, apart from any network, so that tests can reach them.
  add_library(zelmora_load_figures STATIC
    ${CMAKE_CURRENT_LIST_DIR}/load/LoadOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/PhaseFigures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/TurnLedger.cpp)
  target_include_directories(zelmora_load_figures PUBLIC ${CMAKE_CURRENT_LIST_DIR}/load)
  target_compile_definitions(zelmora_load_figures PRIVATE ZELMORA_STAGE_DIR="${ZELMORA_STAGE_DIR}")

  add_executable(zelmora-load
    ${CMAKE_CURRENT_LIST_DIR}/load/Main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/Browser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/CheckTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/Examinee.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/LoadClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/DatabaseLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/JournalFill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/NginxPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/PageForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/SchoolFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/ServerKill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/ServerProcess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/Sprayer.cpp)
  # Asio allocates coroutine frames with its own operator new; GCC 12 takes the pairing for a mismatch.
  target_compile_options(zelmora-load PRIVATE -fcoroutines -Wno-mismatched-new-delete)
  target_link_libraries(zelmora-load PRIVATE zelmora_load_figures zelmora_server zelmora_small_disk)
  set_target_properties(zelmora-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(zelmora-load relaybrook program-folder)

  if(ZELMORA_BUILD_TESTS)
    zelmora_add_test(load_tests
      ${CMAKE_CURRENT_LIST_DIR}/load/tests/LoadOptionsTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/load/tests/PhaseFiguresTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/load/tests/TurnLedgerTest.cpp
      LIBS zelmora_load_figures)
  endif()
endif()
