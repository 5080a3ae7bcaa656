// Detail meshes of a terrain that do not sway: texture times vertex colour, shaded by how far the
// normal faces up, cut out.
Shader "Hidden/TerrainEngine/Details/Vertexlit" {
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
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WaveAndDistance;
varying highp vec2 v_uv;
varying lowp vec4 v_color;
void main ()
{
	highp vec4 position = _glesVertex;
	lowp float light = clamp (0.5 + 0.5 * normalize (_glesNormal).y, 0.0, 1.0);
	v_color = vec4 (_glesColor.rgb * light, _glesColor.a);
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
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WaveAndDistance;
out highp vec2 v_uv;
out lowp vec4 v_color;
void main ()
{
	highp vec4 position = _glesVertex;
	lowp float light = clamp (0.5 + 0.5 * normalize (_glesNormal).y, 0.0, 1.0);
	v_color = vec4 (_glesColor.rgb * light, _glesColor.a);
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
