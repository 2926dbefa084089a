# Filtering a question body of 1 MB through the editor's HTML filter.
zelmora_add_bench(html_filter_bench HtmlFilterBench.cpp LIBS zelmora_html_filter)
