// The main directional light's shadows gathered into screen space from the camera's depth
// texture: each pixel's camera-space position is rebuilt from its depth along the ray to the far
// plane (the quad's normal), looked up in the light's shadow map and faded out toward the shadow
// distance. White is lit; every channel holds the same value.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties {
	_ShadowMapTexture ("", any) = "" {}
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
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
	v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z <= texture2D (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0)
varying highp vec2 v_uv;
varying highp vec3 v_ray;
void main ()
{
	highp float depth = texture2D (_CameraDepthTexture, v_uv).r;
	// Depth from 0 at the camera to 1 at the far plane.
	highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
	highp vec4 world = _CameraToWorld * vec4 (v_ray * linearDepth, 1.0);
	highp vec4 sc = _World2Shadow * world;
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (world.xyz - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	gl_FragColor = vec4 (mix (shadow, 1.0, fade));
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
	v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z <= texture (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0)
in highp vec2 v_uv;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp float depth = texture (_CameraDepthTexture, v_uv).r;
	// Depth from 0 at the camera to 1 at the far plane.
	highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
	highp vec4 world = _CameraToWorld * vec4 (v_ray * linearDepth, 1.0);
	highp vec4 sc = _World2Shadow * world;
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (world.xyz - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	_glesFragColor = vec4 (mix (shadow, 1.0, fade));
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
varying highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
	v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
#define VARAV_SHADOW_SAMPLERS 1
#endif
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
#ifdef VARAV_SHADOW_SAMPLERS
uniform lowp sampler2DShadow _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) shadow2DEXT (_ShadowMapTexture, sc.xyz)
#else
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z <= texture2D (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0)
#endif
varying highp vec2 v_uv;
varying highp vec3 v_ray;
void main ()
{
	highp float depth = texture2D (_CameraDepthTexture, v_uv).r;
	// Depth from 0 at the camera to 1 at the far plane.
	highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
	highp vec4 world = _CameraToWorld * vec4 (v_ray * linearDepth, 1.0);
	highp vec4 sc = _World2Shadow * world;
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (world.xyz - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	gl_FragColor = vec4 (mix (shadow, 1.0, fade));
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_NATIVE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
out highp vec3 v_ray;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
	v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform lowp sampler2DShadow _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) texture (_ShadowMapTexture, sc.xyz)
in highp vec2 v_uv;
in highp vec3 v_ray;
out mediump vec4 _glesFragColor;
void main ()
{
	highp float depth = texture (_CameraDepthTexture, v_uv).r;
	// Depth from 0 at the camera to 1 at the far plane.
	highp float linearDepth = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
	highp vec4 world = _CameraToWorld * vec4 (v_ray * linearDepth, 1.0);
	highp vec4 sc = _World2Shadow * world;
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (world.xyz - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	_glesFragColor = vec4 (mix (shadow, 1.0, fade));
}
#endif
"
			}
		}
	}
}
Fallback Off
}
