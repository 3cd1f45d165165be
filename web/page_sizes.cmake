# Writes page.js with the sizes of the files the page downloads filled in, for
# its loading bar:  cmake -DIN=page.js -DOUT=out/page.js -DDIR=out -P page_sizes.cmake
cmake_minimum_required(VERSION 3.20)
set(sizes "")
foreach(f gobblestamp.wasm gobblestamp.data gobblestamp.js)
  file(SIZE ${DIR}/${f} n)
  string(APPEND sizes "'${f}': ${n}, ")
endforeach()
file(READ ${IN} text)
string(REPLACE "/*@sizes@*/" "${sizes}" text "${text}")
file(WRITE ${OUT} "${text}")
