// The plan's pictograms: the toolkit's surface ("Gui3d/Unlit") whose dark ink can be drawn light.
// The second uv's x is the ink's lightness k, 0 or 1: each colour becomes the mix of k and the
// vertex colour by the texel, so that k = 0 is the plain product and k = 1 draws the pictogram's
// dark strokes light on its colour, for a colour too dark for dark strokes to be seen on. The tint
// mixes in by its alpha after that. As in "Gui3d/Unlit" the vertex program folds it all into a
// factor and an addend, and each pixel takes one multiply-add after its texel.
Shader "Gui3d/Pictogram" {
Properties {
	_MainTex ("Texture", 2D) = "white" {}
	_Color ("Color", Color) = (1,1,1,1)
	_TintColor ("Tint Color", Color) = (0,0,0,0)
}
SubShader {
	Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
	Lighting Off Cull Off ZWrite Off Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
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
	lowp float ink = _glesMultiTexCoord1.x;
	v_color = vec4 ((c.rgb - ink) * (1.0 - _TintColor.a), c.a);
	v_tint = vec4 (_TintColor.rgb * _TintColor.a + ink * (1.0 - _TintColor.a), 0.0);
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
in vec4 _glesMultiTexCoord1;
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
	lowp float ink = _glesMultiTexCoord1.x;
	v_color = vec4 ((c.rgb - ink) * (1.0 - _TintColor.a), c.a);
	v_tint = vec4 (_TintColor.rgb * _TintColor.a + ink * (1.0 - _TintColor.a), 0.0);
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
