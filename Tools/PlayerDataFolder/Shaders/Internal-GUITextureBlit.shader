// Copies of a texture through the immediate-mode GUI: the texture times the vertex colour,
// written as it is, without blending or clipping.
Shader "Hidden/Internal-GUITextureBlit" {
Properties {
	_MainTex ("Texture", 2D) = "white" {}
}
SubShader {
	Tags { "IgnoreProjector"="True" }
	Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_FragColor = v_color * texture2D (_MainTex, v_uv);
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
uniform highp vec4 _MainTex_ST;
out lowp vec4 v_color;
out mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 v_color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = v_color * texture (_MainTex, v_uv);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
