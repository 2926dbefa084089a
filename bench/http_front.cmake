if(TARGET zelmora_http)
  zelmora_add_bench(http_front_bench HttpFrontBench.cpp LIBS zelmora_http)
endif()
