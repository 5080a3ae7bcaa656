// Text of the built-in font material: the glyph texture's alpha times the text colour, blended
// over what is behind it and never written to depth.
Shader "GUI/Text Shader" {
Properties {
	_MainTex ("Font Texture", 2D) = "white" {}
	_Color ("Text Color", Color) = (1,1,1,1)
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
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 v_uv;
void main ()
{
	gl_FragColor = vec4 (_Color.rgb, _Color.a * texture2D (_MainTex, v_uv).a);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = vec4 (_Color.rgb, _Color.a * texture (_MainTex, v_uv).a);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
