// The blur of collected screen-space shadows: the centre and eight taps of a disk, averaged.
Shader "Hidden/Shadow-ScreenBlur" {
Properties {
	_MainTex ("", 2D) = "white" {}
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
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
varying highp vec2 v_uv;
void main ()
{
	mediump float sum = texture2D (_MainTex, v_uv).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets0.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets1.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets2.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets3.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets4.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets5.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets6.xy).r;
	sum += texture2D (_MainTex, v_uv + _BlurOffsets7.xy).r;
	gl_FragColor = vec4 (sum / 9.0);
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
out highp vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
in highp vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump float sum = texture (_MainTex, v_uv).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets0.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets1.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets2.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets3.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets4.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets5.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets6.xy).r;
	sum += texture (_MainTex, v_uv + _BlurOffsets7.xy).r;
	_glesFragColor = vec4 (sum / 9.0);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
