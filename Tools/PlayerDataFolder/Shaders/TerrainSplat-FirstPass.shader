// The terrain's first splat pass: four layers blended by the red, green, blue and alpha weights of
// one alphamap ("_Control", over the whole terrain), each layer tiled by its own scale and offset.
// Unlit: the layers' colours as they are. Further layers come in the add pass, added on top.
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass" {
Properties {
	_Control ("Control (RGBA)", 2D) = "red" {}
	_Splat3 ("Layer 3 (A)", 2D) = "white" {}
	_Splat2 ("Layer 2 (B)", 2D) = "white" {}
	_Splat1 ("Layer 1 (G)", 2D) = "white" {}
	_Splat0 ("Layer 0 (R)", 2D) = "white" {}
	_MainTex ("BaseMap (RGB)", 2D) = "white" {}
}
SubShader {
	Tags { "SplatCount"="4" "Queue"="Geometry" "RenderType"="Opaque" }
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _Control_ST;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
varying highp vec2 v_control;
varying highp vec4 v_uv01;
varying highp vec4 v_uv23;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	vec2 uv = _glesMultiTexCoord0.xy;
	v_control = uv * _Control_ST.xy + _Control_ST.zw;
	v_uv01 = vec4 (uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
	v_uv23 = vec4 (uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
varying highp vec2 v_control;
varying highp vec4 v_uv01;
varying highp vec4 v_uv23;
void main ()
{
	lowp vec4 weights = texture2D (_Control, v_control);
	lowp vec3 colour = weights.r * texture2D (_Splat0, v_uv01.xy).rgb;
	colour += weights.g * texture2D (_Splat1, v_uv01.zw).rgb;
	colour += weights.b * texture2D (_Splat2, v_uv23.xy).rgb;
	colour += weights.a * texture2D (_Splat3, v_uv23.zw).rgb;
	gl_FragColor = vec4 (colour, 0.0);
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
uniform highp vec4 _Control_ST;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
out highp vec2 v_control;
out highp vec4 v_uv01;
out highp vec4 v_uv23;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	vec2 uv = _glesMultiTexCoord0.xy;
	v_control = uv * _Control_ST.xy + _Control_ST.zw;
	v_uv01 = vec4 (uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
	v_uv23 = vec4 (uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
in highp vec2 v_control;
in highp vec4 v_uv01;
in highp vec4 v_uv23;
out mediump vec4 _glesFragColor;
void main ()
{
	lowp vec4 weights = texture (_Control, v_control);
	lowp vec3 colour = weights.r * texture (_Splat0, v_uv01.xy).rgb;
	colour += weights.g * texture (_Splat1, v_uv01.zw).rgb;
	colour += weights.b * texture (_Splat2, v_uv23.xy).rgb;
	colour += weights.a * texture (_Splat3, v_uv23.zw).rgb;
	_glesFragColor = vec4 (colour, 0.0);
}
#endif
"
			}
		}
	}
}
Dependency "AddPassShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"
Dependency "BaseMapShader" = "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap"
Fallback Off
}
