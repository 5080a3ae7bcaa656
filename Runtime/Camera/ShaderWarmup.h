#pragma once
// The body of the shaders' scripting call "WarmupAllShaders": every pass and keyword combination
// of every loaded shader draws one degenerate triangle, so that the driver compiles each variant
// before it is first needed. A pass or program shared between shaders is drawn once. It lives with
// the cameras because it saves and loads the device matrices as they do. Prints "Shader warmup: ..."
// on the console; prints nothing when the device gives no vertex chunk.

void WarmupAllShaders();
