// Trees of a terrain: unlit in their material colour. Its billboard shader draws the same tree into
// the imposter texture.
Shader "Terrain/Tree Soft Occlusion" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_Cutoff ("Alpha cutoff", Range(0,1)) = 0.5
	_HalfOverCutoff ("0.5 / alpha cutoff", Float) = 1
}
SubShader {
	Tags { "Queue"="Geometry" "RenderType"="TreeOpaque" }
	Cull Off
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main ()
{
	gl_FragColor = _Color;
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = _Color;
}
#endif
"
			}
		}
	}
}
Dependency "BillboardShader" = "Hidden/Terrain/Tree Billboard"
Fallback Off
}
