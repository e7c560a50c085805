#pragma once

// Releases storage that the platform allocated zero-filled (calloc); null is ignored.
void utFree(void* storage) noexcept;
