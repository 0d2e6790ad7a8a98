# Every source folder is a static library built from the files it holds, so a new
# file needs no edit here. It links the libraries given (the folders of the layer
# below it, src/layers.txt), and with them everything below.
function(corvane_folder_library name dir below)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER _src EXCLUDE REGEX ".*/main\\.cpp$")
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${below} Threads::Threads)
endfunction()
