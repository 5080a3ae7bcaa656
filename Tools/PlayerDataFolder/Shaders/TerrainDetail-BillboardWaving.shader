// Billboard grass of a terrain: every vertex sits at its root and the corner in its tangent is spread
// along the camera's right and up; the top sways with the wave. Texture times vertex colour, cut out.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
Properties {
	_MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
	_Cutoff ("Alpha cutoff", Range(0,1)) = 0.375
	_WavingTint ("Fade Color", Color) = (.7,.6,.5, 0)
}
SubShader {
	Tags { "Queue"="Geometry" "RenderType"="Grass" }
	Cull Off
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WaveAndDistance;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
varying highp vec2 v_uv;
varying lowp vec4 v_color;
void main ()
{
	highp vec4 position = _glesVertex;
	position.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;
	position.x += sin (_WaveAndDistance.x * 6.2831853 + position.x + position.z) * _WaveAndDistance.z * 0.02 * _glesColor.a;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
	gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
varying highp vec2 v_uv;
varying lowp vec4 v_color;
void main ()
{
	lowp vec4 texel = texture2D (_MainTex, v_uv);
	if (texel.a < _Cutoff)
		discard;
	gl_FragColor = vec4 (texel.rgb * v_color.rgb, 1.0);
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
in vec4 _glesTANGENT;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WaveAndDistance;
uniform highp vec4 _CameraRight;
uniform highp vec4 _CameraUp;
out highp vec2 v_uv;
out lowp vec4 v_color;
void main ()
{
	highp vec4 position = _glesVertex;
	position.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;
	position.x += sin (_WaveAndDistance.x * 6.2831853 + position.x + position.z) * _WaveAndDistance.z * 0.02 * _glesColor.a;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
	gl_Position = glstate_matrix_mvp * position;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp float _Cutoff;
in highp vec2 v_uv;
in lowp vec4 v_color;
out mediump vec4 _glesFragColor;
void main ()
{
	lowp vec4 texel = texture (_MainTex, v_uv);
	if (texel.a < _Cutoff)
		discard;
	_glesFragColor = vec4 (texel.rgb * v_color.rgb, 1.0);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
