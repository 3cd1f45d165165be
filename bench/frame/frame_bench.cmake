# gobblestamp-frame-bench: the heaviest frame alone, built the same way in the
# native and the web build so that their times compare (`make bench-web`).
add_executable(gobblestamp-frame-bench ${CMAKE_SOURCE_DIR}/bench/frame/frame_main.cpp
               ${CMAKE_SOURCE_DIR}/bench/heaviest_frame.cpp)
target_include_directories(gobblestamp-frame-bench PRIVATE ${CMAKE_SOURCE_DIR}/bench)
target_link_libraries(gobblestamp-frame-bench PRIVATE gobble)
set_target_properties(gobblestamp-frame-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
