// Halos: the render settings' radial falloff texture over the disc, times the vertex colour, added
// behind what is nearer.
Shader "Hidden/Internal-Halo" {
Properties {
	_HaloFalloff ("Falloff", 2D) = "white" {}
}
SubShader {
	Tags { "IgnoreProjector"="True" }
	Lighting Off Cull Off ZWrite Off Fog { Mode Off }
	Blend One One
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _HaloFalloff;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_FragColor = v_color * texture2D (_HaloFalloff, v_uv).a;
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 v_color;
out mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _HaloFalloff;
in lowp vec4 v_color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = v_color * texture (_HaloFalloff, v_uv).a;
}
#endif
"
			}
		}
	}
}
Fallback Off
}
