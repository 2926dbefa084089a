zelmora_add_bench(server_commands_bench ${CMAKE_CURRENT_LIST_DIR}/ServerCommandsBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackClient.cpp LIBS zelmora_server)
target_compile_definitions(server_commands_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
