zelmora_add_bench(console_main_bench ${CMAKE_CURRENT_LIST_DIR}/ConsoleMainBench.cpp
  LIBS zelmora_console_mainform zelmora_bench_school)
