// Keeps every layer library non-empty while its folder is still being filled.
namespace {
[[maybe_unused]] const char* const kLayerAnchor = "zvrmcm2r";
} // namespace
