zelmora_add_bench(console_appoint_bench ${CMAKE_CURRENT_LIST_DIR}/ConsoleAppointBench.cpp
  LIBS zelmora_console_core zelmora_server)
