// Backgrounds, images, the cursor and selections of the immediate-mode GUI: the texture times the
// vertex colour, its alpha also times the clip texture, which the clip stack's matrix lays over
// the visible rectangle (transparent outside it).
Shader "Hidden/Internal-GUITextureClip" {
Properties {
	_MainTex ("Texture", 2D) = "white" {}
}
SubShader {
	Tags { "IgnoreProjector"="True" }
	Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
varying highp vec2 v_clipUV;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	v_clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
varying highp vec2 v_clipUV;
void main ()
{
	lowp vec4 c = v_color * texture2D (_MainTex, v_uv);
	c.a *= texture2D (_GUIClipTexture, v_clipUV).a;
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
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
out lowp vec4 v_color;
out mediump vec2 v_uv;
out highp vec2 v_clipUV;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
	v_clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in lowp vec4 v_color;
in mediump vec2 v_uv;
in highp vec2 v_clipUV;
out mediump vec4 _glesFragColor;
void main ()
{
	lowp vec4 c = v_color * texture (_MainTex, v_uv);
	c.a *= texture (_GUIClipTexture, v_clipUV).a;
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
