// Per-pixel diffuse lighting on the forward path: the base pass lights with the main directional
// light and the ambient and probe light of the spherical harmonics; the additive pass adds one
// light (directional, or a point or spot light with the attenuation ramp's falloff) per draw, with
// a spot light's shadows from its map and a point light's from its cube map. The
// base pass takes the main directional light's shadows from its shadow map, or, on a device that
// gathers them into a screen-space texture first (with the collector pass), from that texture; the
// caster pass draws into shadow maps.
Shader "Forward/Diffuse" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
}
SubShader {
	Tags { "RenderType"="Opaque" }
	Pass {
		Tags { "LightMode"="ForwardBase" }
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump float diffuse = max (0.0, dot (n, normalize (_WorldSpaceLightPos0.xyz)));
	gl_FragColor = vec4 (_Color.rgb * (ambient + _LightColor0.rgb * (diffuse * 2.0)), _Color.a);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
in mediump vec3 v_normal;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump float diffuse = max (0.0, dot (n, normalize (_WorldSpaceLightPos0.xyz)));
	_glesFragColor = vec4 (_Color.rgb * (ambient + _LightColor0.rgb * (diffuse * 2.0)), _Color.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
#define VARAV_SHADOW_SAMPLERS 1
#endif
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
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump float diffuse = max (0.0, dot (n, normalize (_WorldSpaceLightPos0.xyz)));
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	// Shadows fade out over the last part of the shadow distance.
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	diffuse *= mix (shadow, 1.0, fade);
	gl_FragColor = vec4 (_Color.rgb * (ambient + _LightColor0.rgb * (diffuse * 2.0)), _Color.a);
}
#endif
"			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
in mediump vec3 v_normal;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump float diffuse = max (0.0, dot (n, normalize (_WorldSpaceLightPos0.xyz)));
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + texture (_ShadowMapTexture, sc.xyz) * (1.0 - _LightShadowData.x);
	// Shadows fade out over the last part of the shadow distance.
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	diffuse *= mix (shadow, 1.0, fade);
	_glesFragColor = vec4 (_Color.rgb * (ambient + _LightColor0.rgb * (diffuse * 2.0)), _Color.a);
}
#endif
"			}
			SubProgram "gles " {
				Keywords { "SHADOWS_SCREEN" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
varying highp vec3 v_screen;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
	v_screen = gl_Position.xyw;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
varying highp vec3 v_screen;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump float diffuse = max (0.0, dot (n, normalize (_WorldSpaceLightPos0.xyz)));
#ifdef VARAV_COLLECTS_SCREEN_SHADOWS
	// The collected texture holds this pixel's shadow, strength and fade applied.
	diffuse *= texture2D (_ShadowMapTexture, v_screen.xy / v_screen.z * 0.5 + 0.5).r;
#else
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + (sc.z <= texture2D (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0) * (1.0 - _LightShadowData.x);
	// Shadows fade out over the last part of the shadow distance.
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	diffuse *= mix (shadow, 1.0, fade);
#endif
	gl_FragColor = vec4 (_Color.rgb * (ambient + _LightColor0.rgb * (diffuse * 2.0)), _Color.a);
}
#endif
"			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_SCREEN" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
out highp vec3 v_screen;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
	v_screen = gl_Position.xyw;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform lowp vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
in mediump vec3 v_normal;
in highp vec3 v_world;
in highp vec3 v_screen;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump float diffuse = max (0.0, dot (n, normalize (_WorldSpaceLightPos0.xyz)));
#ifdef VARAV_COLLECTS_SCREEN_SHADOWS
	// The collected texture holds this pixel's shadow, strength and fade applied.
	diffuse *= texture (_ShadowMapTexture, v_screen.xy / v_screen.z * 0.5 + 0.5).r;
#else
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + (sc.z <= texture (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0) * (1.0 - _LightShadowData.x);
	// Shadows fade out over the last part of the shadow distance.
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	diffuse *= mix (shadow, 1.0, fade);
#endif
	_glesFragColor = vec4 (_Color.rgb * (ambient + _LightColor0.rgb * (diffuse * 2.0)), _Color.a);
}
#endif
"			}
		}
	}
	Pass {
		Tags { "LightMode"="ForwardAdd" }
		Blend One One
		ZWrite Off
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	gl_FragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
in mediump vec3 v_normal;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	_glesFragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_DEPTH" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp mat4 _World2Shadow;
uniform highp sampler2D _ShadowMapTexture;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float lit = sc.z / sc.w <= texture2DProj (_ShadowMapTexture, sc).r ? 1.0 : 0.0;
	mediump float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	atten *= mix (shadow, 1.0, fade);
	gl_FragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_DEPTH" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp mat4 _World2Shadow;
uniform highp sampler2D _ShadowMapTexture;
in mediump vec3 v_normal;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float lit = sc.z / sc.w <= textureProj (_ShadowMapTexture, sc).r ? 1.0 : 0.0;
	mediump float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	atten *= mix (shadow, 1.0, fade);
	_glesFragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
#define VARAV_SHADOW_SAMPLERS 1
#endif
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp mat4 _World2Shadow;
#ifdef VARAV_SHADOW_SAMPLERS
uniform lowp sampler2DShadow _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) shadow2DProjEXT (_ShadowMapTexture, sc)
#else
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z / sc.w <= texture2DProj (_ShadowMapTexture, sc).r ? 1.0 : 0.0)
#endif
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float lit = VARAV_SHADOW_LIT (sc);
	mediump float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	atten *= mix (shadow, 1.0, fade);
	gl_FragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp mat4 _World2Shadow;
uniform lowp sampler2DShadow _ShadowMapTexture;
in mediump vec3 v_normal;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float lit = textureProj (_ShadowMapTexture, sc);
	mediump float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	atten *= mix (shadow, 1.0, fade);
	_glesFragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
varying mediump vec3 v_normal;
varying highp vec3 v_world;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	// The cube map keeps the distance to the light over its range, packed into four channels.
	highp vec3 fromLight = v_world - _LightPositionRange.xyz;
	highp float stored = dot (textureCube (_ShadowMapTexture, fromLight), vec4 (1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	mediump float lit = length (fromLight) * _LightPositionRange.w * 0.97 <= stored ? 1.0 : 0.0;
	mediump float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	atten *= mix (shadow, 1.0, fade);
	gl_FragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_CUBE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
uniform highp vec4 _LightPositionRange;
uniform highp samplerCube _ShadowMapTexture;
in mediump vec3 v_normal;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	highp vec3 toLight = _WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w;
	highp vec3 lc = (_LightMatrix0 * vec4 (v_world, 1.0)).xyz;
	highp float x = dot (lc, lc);
	// The falloff of the attenuation ramp: 1 / (1 + 25 x), faded out over the last 0.36 of the range.
	highp float falloff = clamp ((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
	mediump float atten = mix (1.0, falloff, _WorldSpaceLightPos0.w);
	mediump float diffuse = max (0.0, dot (n, normalize (toLight)));
	// The cube map keeps the distance to the light over its range, packed into four channels.
	highp vec3 fromLight = v_world - _LightPositionRange.xyz;
	highp float stored = dot (texture (_ShadowMapTexture, fromLight), vec4 (1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
	mediump float lit = length (fromLight) * _LightPositionRange.w * 0.97 <= stored ? 1.0 : 0.0;
	mediump float shadow = _LightShadowData.x + lit * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	atten *= mix (shadow, 1.0, fade);
	_glesFragColor = vec4 (_Color.rgb * _LightColor0.rgb * (diffuse * atten * 2.0), 0.0);
}
#endif
"
			}
		}
	}
	// Depth from the light for its shadow map; a point light's cube map keeps the distance to the
	// light over its range, packed into the four channels.
	Pass {
		Name "ShadowCaster"
		Tags { "LightMode"="ShadowCaster" }
		Fog { Mode Off }
		ZWrite On ZTest LEqual
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 varav_LightShadowBias;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	gl_Position.z += varav_LightShadowBias.x * gl_Position.w;
}
#endif
#ifdef FRAGMENT
void main ()
{
	gl_FragColor = vec4 (0.0);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 varav_LightShadowBias;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	gl_Position.z += varav_LightShadowBias.x * gl_Position.w;
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = vec4 (0.0);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "SHADOWS_CUBE" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
varying highp vec3 v_toLight;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_toLight = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
varying highp vec3 v_toLight;
void main ()
{
	highp float d = min (length (v_toLight) * _LightPositionRange.w, 0.999);
	highp vec4 enc = fract (vec4 (1.0, 255.0, 65025.0, 16581375.0) * d);
	gl_FragColor = enc - enc.yzww * vec4 (1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "SHADOWS_CUBE" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _LightPositionRange;
out highp vec3 v_toLight;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_toLight = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _LightPositionRange;
in highp vec3 v_toLight;
out highp vec4 _glesFragColor;
void main ()
{
	highp float d = min (length (v_toLight) * _LightPositionRange.w, 0.999);
	highp vec4 enc = fract (vec4 (1.0, 255.0, 65025.0, 16581375.0) * d);
	_glesFragColor = enc - enc.yzww * vec4 (1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
}
#endif
"
			}
		}
	}
	// The main directional light's shadow of each pixel into the screen-space texture, on devices
	// that gather shadows there before the base pass.
	Pass {
		Name "ShadowCollector"
		Tags { "LightMode"="ShadowCollector" }
		Fog { Mode Off }
		ZWrite On ZTest LEqual
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z <= texture2D (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0)
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
varying highp vec3 v_world;
void main ()
{
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
	gl_FragColor = vec4 (mix (shadow, 1.0, fade));
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z <= texture (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0)
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
#define VARAV_SHADOW_SAMPLERS 1
#endif
#ifdef VARAV_SHADOW_SAMPLERS
uniform lowp sampler2DShadow _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) shadow2DEXT (_ShadowMapTexture, sc.xyz)
#else
uniform highp sampler2D _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) (sc.z <= texture2D (_ShadowMapTexture, sc.xy).r ? 1.0 : 0.0)
#endif
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
varying highp vec3 v_world;
void main ()
{
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2DShadow _ShadowMapTexture;
#define VARAV_SHADOW_LIT(sc) texture (_ShadowMapTexture, sc.xyz)
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 varav_ShadowFadeCenterAndType;
in highp vec3 v_world;
out mediump vec4 _glesFragColor;
void main ()
{
	highp vec4 sc = _World2Shadow * vec4 (v_world, 1.0);
	mediump float shadow = _LightShadowData.x + VARAV_SHADOW_LIT (sc) * (1.0 - _LightShadowData.x);
	highp float fade = clamp (length (v_world - varav_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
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
