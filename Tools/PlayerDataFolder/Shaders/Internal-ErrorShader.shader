// What draws when nothing else can: failed shaders borrow its compiled form and materials without
// a shader use it. One solid magenta pass, so a missing shader is plain to see.
Shader "Hidden/InternalErrorShader" {
SubShader {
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
void main ()
{
	gl_FragColor = vec4 (1.0, 0.0, 1.0, 1.0);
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
	_glesFragColor = vec4 (1.0, 0.0, 1.0, 1.0);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
