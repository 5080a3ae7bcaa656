// Diffuse and Blinn-Phong specular lighting on the deferred path: the base pass writes the
// world-space normal and the shininess (the specular power over 128) for the light pass, the final
// pass combines the colour with the light buffer, adds the specular light its alpha carries in the
// specular colour, and the ambient and probe light of the spherical harmonics. Objects that have no
// deferred subshader are drawn forward instead.
Shader "Deferred/Specular" {
Properties {
	_Color ("Main Color", Color) = (1,1,1,1)
	_SpecColor ("Specular Color", Color) = (0.5,0.5,0.5,1)
	_Shininess ("Shininess", Range (0.01, 1)) = 0.078125
}
SubShader {
	Tags { "RenderType"="Opaque" }
	Pass {
		Tags { "LightMode"="PrePassBase" }
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump float _Shininess;
varying mediump vec3 v_normal;
void main ()
{
	gl_FragColor = vec4 (normalize (v_normal) * 0.5 + 0.5, _Shininess);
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
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform mediump float _Shininess;
in mediump vec3 v_normal;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = vec4 (normalize (v_normal) * 0.5 + 0.5, _Shininess);
}
#endif
"
			}
		}
	}
	Pass {
		Tags { "LightMode"="PrePassFinal" }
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
varying highp vec4 v_screen;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
uniform mediump sampler2D _LightBuffer;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
varying mediump vec3 v_normal;
varying highp vec4 v_screen;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump vec4 light = texture2D (_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
	light = -log2 (max (light, vec4 (1.0 / 4096.0)));
	gl_FragColor = vec4 (_Color.rgb * (ambient + light.rgb) + _SpecColor.rgb * light.a, _Color.a);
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
out highp vec4 v_screen;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
uniform mediump sampler2D _LightBuffer;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
in mediump vec3 v_normal;
in highp vec4 v_screen;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump vec4 light = texture (_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
	light = -log2 (max (light, vec4 (1.0 / 4096.0)));
	_glesFragColor = vec4 (_Color.rgb * (ambient + light.rgb) + _SpecColor.rgb * light.a, _Color.a);
}
#endif
"
			}
			SubProgram "gles " {
				Keywords { "HDR_LIGHT_PREPASS_ON" }
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying mediump vec3 v_normal;
varying highp vec4 v_screen;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
uniform mediump sampler2D _LightBuffer;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
varying mediump vec3 v_normal;
varying highp vec4 v_screen;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump vec4 light = texture2D (_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
	gl_FragColor = vec4 (_Color.rgb * (ambient + light.rgb) + _SpecColor.rgb * light.a, _Color.a);
}
#endif
"
			}
			SubProgram "gles3" {
				Keywords { "HDR_LIGHT_PREPASS_ON" }
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out mediump vec3 v_normal;
out highp vec4 v_screen;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_screen = gl_Position;
	v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
uniform lowp vec4 _SpecColor;
uniform mediump sampler2D _LightBuffer;
uniform mediump vec4 varav_SHAr;
uniform mediump vec4 varav_SHAg;
uniform mediump vec4 varav_SHAb;
uniform mediump vec4 varav_SHBr;
uniform mediump vec4 varav_SHBg;
uniform mediump vec4 varav_SHBb;
uniform mediump vec4 varav_SHC;
in mediump vec3 v_normal;
in highp vec4 v_screen;
out mediump vec4 _glesFragColor;
void main ()
{
	mediump vec3 n = normalize (v_normal);
	mediump vec4 n1 = vec4 (n, 1.0);
	mediump vec3 ambient = vec3 (dot (varav_SHAr, n1), dot (varav_SHAg, n1), dot (varav_SHAb, n1));
	mediump vec4 q = n.xyzz * n.yzzx;
	ambient += vec3 (dot (varav_SHBr, q), dot (varav_SHBg, q), dot (varav_SHBb, q));
	ambient += varav_SHC.rgb * (n.x * n.x - n.y * n.y);
	mediump vec4 light = texture (_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
	_glesFragColor = vec4 (_Color.rgb * (ambient + light.rgb) + _SpecColor.rgb * light.a, _Color.a);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
