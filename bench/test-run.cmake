zelmora_add_bench(bench_test_run ${CMAKE_CURRENT_LIST_DIR}/TestRunBench.cpp LIBS zelmora_model)
