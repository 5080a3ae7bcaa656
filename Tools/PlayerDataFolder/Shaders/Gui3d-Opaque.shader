// The 3D toolkit's surfaces that hide what lies behind them (a picture without transparent
// pixels at full colour): the same colours as "Gui3d/Unlit", drawn before the see-through
// surfaces with blending off and their depth written, so that a panel behind one is not shaded
// where it is covered. Unlit, both faces.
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
uniform lowp vec4 _Color;
uniform lowp vec4 _TintColor;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	lowp vec4 c = v_color * _Color * texture2D (_MainTex, v_uv);
	c.rgb = mix (c.rgb, _TintColor.rgb, _TintColor.a);
	gl_FragColor = c;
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
uniform lowp vec4 _Color;
uniform lowp vec4 _TintColor;
in lowp vec4 v_color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	lowp vec4 c = v_color * _Color * texture (_MainTex, v_uv);
	c.rgb = mix (c.rgb, _TintColor.rgb, _TintColor.a);
	_glesFragColor = c;
}
#endif
"
			}
		}
	}
}
Fallback Off
}
