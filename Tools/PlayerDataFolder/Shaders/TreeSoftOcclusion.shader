// Trees of a terrain: unlit in their material colour, grown by the tree's width and height scale and
// then leant by its bend, a rotation about the root that already carries the tree's bend factor and
// its fade. Its billboard shader draws the same tree into the imposter texture.
Shader "Terrain/Tree Soft Occlusion" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_Cutoff ("Alpha cutoff", Range(0,1)) = 0.5
	_HalfOverCutoff ("0.5 / alpha cutoff", Float) = 1
	_Scale ("Width, height, width scale", Vector) = (1,1,1,1)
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
uniform highp vec4 _Scale;
uniform highp mat4 _TerrainEngineBendTree;
void main ()
{
	highp vec3 grown = _glesVertex.xyz * _Scale.xyz;
	highp vec3 bent = (_TerrainEngineBendTree * vec4 (grown, 0.0)).xyz;
	gl_Position = glstate_matrix_mvp * vec4 (bent, 1.0);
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
uniform highp vec4 _Scale;
uniform highp mat4 _TerrainEngineBendTree;
void main ()
{
	highp vec3 grown = _glesVertex.xyz * _Scale.xyz;
	highp vec3 bent = (_TerrainEngineBendTree * vec4 (grown, 0.0)).xyz;
	gl_Position = glstate_matrix_mvp * vec4 (bent, 1.0);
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
