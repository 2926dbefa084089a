zelmora_add_bench(mask_bench ${CMAKE_CURRENT_LIST_DIR}/MaskBench.cpp LIBS zelmora_model)
