zelmora_add_bench(run_take_up_bench ${CMAKE_CURRENT_LIST_DIR}/RunTakeUpBench.cpp LIBS zelmora_server)
target_compile_definitions(run_take_up_bench PRIVATE ZELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
