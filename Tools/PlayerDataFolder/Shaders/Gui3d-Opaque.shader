// The 3D toolkit's surfaces that hide what lies behind them (a picture without transparent
// pixels at full colour): the same colours as "Gui3d/Unlit", computed the same way, drawn before
// the see-through surfaces with blending off and their depth written, so that a panel behind one
// is not shaded where it is covered. Unlit, both faces.
Shader "Gui3d/Opaque" {
Properties {
	_MainTex ("Texture", 2D) = "white" {}
	_Color ("Color", Color) = (1,1,1,1)
	_TintColor ("Tint Color", Color) = (0,0,0,0)
}
SubShader {
	Tags { "Queue"="Geometry" "IgnoreProjector"="True" "RenderType"="Opaque" }
	Lighting Off Cull Off ZWrite On Fog { Mode Off }
	Blend Off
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
uniform lowp vec4 _Color;
uniform lowp vec4 _TintColor;
varying lowp vec4 v_color;
varying lowp vec4 v_tint;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	lowp vec4 c = _glesColor * _Color;
	v_color = vec4 (c.rgb * (1.0 - _TintColor.a), c.a);
	v_tint = vec4 (_TintColor.rgb * _TintColor.a, 0.0);
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 v_color;
varying lowp vec4 v_tint;
varying mediump vec2 v_uv;
void main ()
{
	gl_FragColor = texture2D (_MainTex, v_uv) * v_color + v_tint;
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
uniform lowp vec4 _Color;
uniform lowp vec4 _TintColor;
out lowp vec4 v_color;
out lowp vec4 v_tint;
out mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	lowp vec4 c = _glesColor * _Color;
	v_color = vec4 (c.rgb * (1.0 - _TintColor.a), c.a);
	v_tint = vec4 (_TintColor.rgb * _TintColor.a, 0.0);
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 v_color;
in lowp vec4 v_tint;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = texture (_MainTex, v_uv) * v_color + v_tint;
}
#endif
"
			}
		}
	}
}
Fallback Off
}
