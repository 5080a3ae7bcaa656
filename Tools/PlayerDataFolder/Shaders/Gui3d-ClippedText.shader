// The 3D toolkit's text inside scrolling lists: glyph alpha times the vertex colour and the text
// colour, each glyph on whole pixels, with every fragment outside the list's rectangle (object
// space, left, right, bottom, top) dropped.
Shader "Gui3d/Clipped Text" {
Properties {
	_MainTex ("Texture", 2D) = "white" {}
	_Color ("Color", Color) = (1,1,1,1)
	_ClipLeft ("Clip Left", Float) = -100000
	_ClipRight ("Clip Right", Float) = 100000
	_ClipBottom ("Clip Bottom", Float) = -100000
	_ClipTop ("Clip Top", Float) = 100000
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _ScreenParams;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
varying highp vec2 v_position;
void main ()
{
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	// Every corner of a glyph on a pixel's edge: glyphs are drawn at the font's own pixel size,
	// and one standing between pixels was sampled half into each, its strokes blurred and faint.
	// Without a camera's screen (a draw of its own) the corners stay where they are.
	highp vec2 halfScreen = _ScreenParams.xy * 0.5;
	if (halfScreen.x > 0.0 && halfScreen.y > 0.0)
		p.xy = (floor((p.xy / p.w + 1.0) * halfScreen + 0.5) / halfScreen - 1.0) * p.w;
	gl_Position = p;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	v_position = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp float _ClipLeft;
uniform highp float _ClipRight;
uniform highp float _ClipBottom;
uniform highp float _ClipTop;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
varying highp vec2 v_position;
void main ()
{
	if (v_position.x < _ClipLeft || v_position.x > _ClipRight || v_position.y < _ClipBottom || v_position.y > _ClipTop)
		discard;
	lowp vec4 c = v_color * _Color;
	c.a *= texture2D (_MainTex, v_uv).a;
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
uniform highp vec4 _ScreenParams;
out lowp vec4 v_color;
out mediump vec2 v_uv;
out highp vec2 v_position;
void main ()
{
	highp vec4 p = glstate_matrix_mvp * _glesVertex;
	// Every corner of a glyph on a pixel's edge: glyphs are drawn at the font's own pixel size,
	// and one standing between pixels was sampled half into each, its strokes blurred and faint.
	// Without a camera's screen (a draw of its own) the corners stay where they are.
	highp vec2 halfScreen = _ScreenParams.xy * 0.5;
	if (halfScreen.x > 0.0 && halfScreen.y > 0.0)
		p.xy = (floor((p.xy / p.w + 1.0) * halfScreen + 0.5) / halfScreen - 1.0) * p.w;
	gl_Position = p;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	v_position = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform highp float _ClipLeft;
uniform highp float _ClipRight;
uniform highp float _ClipBottom;
uniform highp float _ClipTop;
in lowp vec4 v_color;
in mediump vec2 v_uv;
in highp vec2 v_position;
out mediump vec4 _glesFragColor;
void main ()
{
	if (v_position.x < _ClipLeft || v_position.x > _ClipRight || v_position.y < _ClipBottom || v_position.y > _ClipTop)
		discard;
	lowp vec4 c = v_color * _Color;
	c.a *= texture (_MainTex, v_uv).a;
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
