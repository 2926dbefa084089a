# Packing and unpacking the test archive of a large test with its pictures.
zelmora_add_bench(archive_bench ArchiveBench.cpp LIBS zelmora_model)
