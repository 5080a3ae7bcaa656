// The picture of a tree in the imposter texture: the tree's colour, unlit, covering alpha where the
// tree is, so the billboards cut from it show the tree over a see-through background.
Shader "Hidden/Terrain/Tree Billboard" {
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
	gl_FragColor = vec4 (_Color.rgb, 1.0);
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
	_glesFragColor = vec4 (_Color.rgb, 1.0);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
