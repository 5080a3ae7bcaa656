#pragma once
// The device-level 4x4 product. Column-major, out = a * b (b applied first). Every input element
// is read before the first output element is written, so out may alias a or b.

void MultiplyMatrices4x4(const float* a, const float* b, float* out);
void CopyMatrix4x4f(const float* source, float* destination);
