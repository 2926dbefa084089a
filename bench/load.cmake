# zelmora-load: the relaybrook program under many examinees at once (a program with its own
# arguments, not a Google Benchmark; see LOAD.md).
if(TARGET relaybrook)
  add_executable(zelmora-load
    ${CMAKE_CURRENT_LIST_DIR}/load/Main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/LoadOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/LoadClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/DatabaseLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/PageForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/SchoolFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load/ServerProcess.cpp)
  # Asio allocates coroutine frames with its own operator new; GCC 12 takes the pairing for a mismatch.
  target_compile_options(zelmora-load PRIVATE -fcoroutines -Wno-mismatched-new-delete)
  target_link_libraries(zelmora-load PRIVATE zelmora_server)
  target_compile_definitions(zelmora-load PRIVATE ZELMORA_STAGE_DIR="${ZELMORA_STAGE_DIR}")
  set_target_properties(zelmora-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(zelmora-load relaybrook program-folder)
endif()
