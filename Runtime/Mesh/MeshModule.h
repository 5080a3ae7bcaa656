#pragma once
// The mesh module's one entry: the shared name strings' start-up, the mesh and its renderers'
// classes (mesh, skinned and sprite renderers, lines and trails), and their internal calls.
void InitializeMeshModule();
