#pragma once
// Writing sampled sound as 16-bit PCM mono WAV, the one format every audio backend of the game reads.
#include <filesystem>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;

// Samples are floats in [-1, 1]; values outside are clipped.
void writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate = kSampleRate);

} // namespace assetgen
