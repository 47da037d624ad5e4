# What `cmake --graphviz` draws: the project's own libraries and executables, not the system libraries or
# the test programs.
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS ".*_tests$" "^window_tile_fps$" "^arena_testkit$" "^arena-bench$")
