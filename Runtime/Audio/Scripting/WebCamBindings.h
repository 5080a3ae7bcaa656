#pragma once
// The internal calls of VaravEngine.WebCamTexture, registered under their full names; the audio
// module adds them beside its own, as it registers the webcam texture class.
void RegisterWebCamBindings();
