// The host's base64 encoder beside OpenSSL's EVP_EncodeBlock, on the same warm
// input buffer and into the same warm output buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "platform/host/base64.h"

namespace {

// The same pseudo-random bytes for a given size on every call, so the three benchmarks encode
// identical data.
std::vector<unsigned char> input(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  // The seed must not be zero: shifts and XORs would turn a zero state into zero again, and every
  // byte would be 0.
  std::uint32_t state = 2463534242u;
  for (auto& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<unsigned char>(state);
  }
  return bytes;
}

void hostBase64(benchmark::State& state) {
  const auto bytes = input(static_cast<std::size_t>(state.range(0)));
  // Four characters for each started group of three bytes, plus one: 65536 bytes make 21846
  // groups, so 87384 characters and a buffer of 87385.
  std::vector<char> out(*host::base64EncodedLength(bytes.size()) + 1);
  for (auto _ : state) {
    host::encodeBase64(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size(), out.data());
    // Letting the pointer escape and then clobbering memory makes the encoder's writes count as
    // observed; otherwise the compiler could drop them.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Counts input bytes, not the characters written, so the reported rates compare directly between
  // encoders.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void hostBase64WithoutVectors(benchmark::State& state) {
  const auto bytes = input(static_cast<std::size_t>(state.range(0)));
  std::vector<char> out(*host::base64EncodedLength(bytes.size()) + 1);
  for (auto _ : state) {
    host::encodeBase64WithoutVectors(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void opensslEncodeBlock(benchmark::State& state) {
  const auto bytes = input(static_cast<std::size_t>(state.range(0)));
  // The extra byte is needed here: EVP_EncodeBlock ends its output with a NUL.
  std::vector<unsigned char> out(*host::base64EncodedLength(bytes.size()) + 1);
  for (auto _ : state) {
    // The length parameter is an int; the largest size registered below, 16777216, fits.
    EVP_EncodeBlock(out.data(), bytes.data(), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// 64 KiB stays in L2; 16 MiB does not.
BENCHMARK(hostBase64)->Arg(64 << 10)->Arg(16 << 20);
BENCHMARK(hostBase64WithoutVectors)->Arg(64 << 10)->Arg(16 << 20);
BENCHMARK(opensslEncodeBlock)->Arg(64 << 10)->Arg(16 << 20);

}  // namespace

BENCHMARK_MAIN();
