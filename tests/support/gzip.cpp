/*
 * Compresses a byte string to gzip in one deflate call, writing into a buffer sized beforehand for
 * the worst case.
 */
#include "gzip.h"

#include <stdexcept>

#include <zlib.h>

namespace testsupport {

std::string gzipped(std::string_view bytes) {
  z_stream stream{};
  // 15 window bits, plus 16 for a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // Must follow deflateInit2, since the bound depends on the stream's settings.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Tested after deflateEnd, so that throwing does not leak the stream's memory.
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

}  // namespace testsupport
