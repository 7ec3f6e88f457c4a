# The game connection's hot paths (units, reassembly, codec) next to a plain copy with
# zlib's CRC-32 and raw OpenSSL AES-128-ECB on the same bytes, in the same run.
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
zabrik_add_benchmark(bench_wire DEPS zabrik_kvl ZLIB::ZLIB OpenSSL::Crypto
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/WireBench.cpp)
