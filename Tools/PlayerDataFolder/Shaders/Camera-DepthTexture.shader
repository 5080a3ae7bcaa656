// The camera's depth texture: each opaque object's depth, written by the depth test alone (the
// colour of a depth-format target is not kept). Objects are matched by their "RenderType" tag.
Shader "Hidden/Camera-DepthTexture" {
SubShader {
	Tags { "RenderType"="Opaque" }
	Pass {
		Fog { Mode Off }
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
void main ()
{
	gl_FragColor = vec4 (0.0);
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
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = vec4 (0.0);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
